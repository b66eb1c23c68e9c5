/*
 * Starts a session bus of its own with an accessibility bus beside it, and reads another process's
 * windows over AT-SPI as a screen reader would. An AccessibilityBus has to be up first;
 * AccessibleProgram takes its connection, find() learns the program's bus name from its process
 * id, and read() copies its objects into a flat list of nodes linked by index. AccessibleTree
 * answers from that copy without further calls, so it goes stale as the program changes, and
 * readUntil() reads anew until a condition holds.
 */
#include "accessible_tree.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
// Past this a call ends as an error, which answer() turns into an invalid value, so a program that
// hangs fails a test instead of blocking it.
constexpr int kCallTimeoutMs = 5000;

// AT-SPI's states, by their bit.
constexpr int kEnabled = 8;
constexpr int kFocusable = 11;
constexpr int kFocused = 12;
constexpr int kSelected = 23;
constexpr int kShowing = 25;

using ObjectRef = std::pair<QString, QString>; // service, path

// Builds the message without sending it; the caller chooses the connection and the timeout.
QDBusMessage method(const QString &service, const QString &path, const QString &interface,
                    const QString &name, const QVariantList &arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, name);
    message.setArguments(arguments);
    return message;
}

// The reply to Get carries its value inside a D-Bus variant, which answer() unwraps.
QDBusMessage property(const QString &service, const QString &path, const QString &interface,
                      const QString &name) {
    return method(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("Get"), {interface, name});
}

// The first value of a finished call's reply; invalid if the call failed.
QVariant answer(QDBusPendingCall &call) {
    call.waitForFinished();
    const QDBusMessage reply = call.reply();
    // An error reply can carry its message text as an argument, so the type is checked too;
    // otherwise that text would pass for the value.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QVariant value = reply.arguments().first();
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// Reads one (service, path) structure and moves the argument's read position past it, which lets
// objectRefs() call it in a loop.
ObjectRef objectRef(const QDBusArgument &argument) {
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return {service, path.path()};
}

// A failed call gives an empty list, the same as an object without children; callers that must
// tell them apart check the value first, as read() does for the windows.
QList<ObjectRef> objectRefs(const QVariant &value) {
    QList<ObjectRef> refs;
    if (!value.canConvert<QDBusArgument>())
        return refs;
    // It has to be const: QDBusArgument's const beginArray() reads, while the non-const one starts
    // writing.
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd())
        refs.append(objectRef(argument));
    argument.endArray();
    return refs;
}

// Reads the four integers of a GetExtents reply; a failed call gives a null rectangle at (0, 0).
QRect extents(const QVariant &value) {
    if (!value.canConvert<QDBusArgument>())
        return {};
    const auto argument = value.value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return {x, y, width, height};
}

// The states come as 32-bit words, lowest first: kShowing, 25, is bit 25 of word 0, and a state 35
// would be bit 3 of word 1. The empty list of a failed call has no state set.
bool hasState(const QList<uint> &states, int state) {
    const auto word = static_cast<qsizetype>(state / 32);
    return word < states.size() && (states[word] & (1u << (state % 32))) != 0;
}

// Used between polls: it lets Qt deliver what is pending, then sleeps so that waiting does not
// keep a core busy.
void waitAMoment() {
    QCoreApplication::processEvents();
    QThread::msleep(50);
}

} // namespace

// AccessibleTree

const AccessibleNode *AccessibleTree::find(const QString &role, const QString &name) const {
    // The first match in reading order, or null. The pointer leads into nodes, so it is good only
    // while this tree lives and its list is unchanged.
    const auto found = all(role, name);
    return found.isEmpty() ? nullptr : found.first();
}

// A null name matches whatever the node is called, while an empty but non-null one matches only
// nodes without a name. Nodes that do not show are left out.
QList<const AccessibleNode *> AccessibleTree::all(const QString &role, const QString &name) const {
    QList<const AccessibleNode *> found;
    for (const AccessibleNode &node : nodes)
        if (node.showing && node.role == role && (name.isNull() || node.name == name))
            found.append(&node);
    return found;
}

// The last match wins. A parent is stored before its children, so when a container and something
// in it both claim the focus, the inner one is returned. Page tabs are passed over even when they
// have the state.
const AccessibleNode *AccessibleTree::focus() const {
    const AccessibleNode *found = nullptr;
    for (const AccessibleNode &node : nodes)
        if (node.showing && node.focused && node.focusable &&
            node.role != QLatin1String("page tab"))
            found = &node;
    return found;
}

// Depth first, without the node itself. A child that does not show is dropped together with what
// it holds.
QList<const AccessibleNode *> AccessibleTree::below(const AccessibleNode &node) const {
    QList<const AccessibleNode *> found;
    for (const int child : node.children) {
        const AccessibleNode &shown = nodes[child];
        if (!shown.showing)
            continue;
        found.append(&shown);
        found.append(below(shown));
    }
    return found;
}

// Null for a window, whose parent is -1. The index means something only in the tree the node came
// from.
const AccessibleNode *AccessibleTree::parentOf(const AccessibleNode &node) const {
    return node.parent < 0 ? nullptr : &nodes[node.parent];
}

// A window is its own answer, since the loop then never runs.
const AccessibleNode &AccessibleTree::windowOf(const AccessibleNode &node) const {
    const AccessibleNode *window = &node;
    while (window->parent >= 0)
        window = &nodes[window->parent];
    return *window;
}

// The pages are not below the tab list but in a layered pane beside it, so the search goes up to
// the shared parent and down again; the page that shows is the front one. Null when no such list
// shows or no page does.
const AccessibleNode *AccessibleTree::frontPage(const QString &tabList) const {
    for (const AccessibleNode *list : all(QStringLiteral("page tab list"), tabList)) {
        const AccessibleNode *parent = parentOf(*list);
        if (!parent)
            continue;
        for (const int sibling : parent->children) {
            if (nodes[sibling].role != QLatin1String("layered pane"))
                continue;
            for (const int page : nodes[sibling].children)
                if (nodes[page].showing)
                    return &nodes[page];
        }
    }
    return nullptr;
}

QString AccessibleTree::dump() const {
    QString out;
    // A std::function, because the lambda has to call itself for the children.
    const std::function<void(const AccessibleNode &, int)> line = [&](const AccessibleNode &node,
                                                                      int depth) {
        out += QString(depth * 2, u' ') + node.role + QStringLiteral(" \"") + node.name + u'"';
        // The text is left out where it repeats the name; otherwise its first 40 characters are
        // given, with line feeds made spaces so that it stays on the node's line.
        if (!node.text.isEmpty() && node.text != node.name)
            out += QStringLiteral(" text=\"") + QString(node.text).replace(u'\n', u' ').left(40) +
                   u'"';
        if (node.role == QLatin1String("table"))
            out += QStringLiteral(" %1x%2").arg(node.rows).arg(node.columns);
        out += u'\n';
        for (const int child : node.children)
            if (nodes[child].showing)
                line(nodes[child], depth + 1);
    };
    // Starts from the windows alone; the other nodes are reached through their parents, so none is
    // printed twice.
    for (const AccessibleNode &node : nodes)
        if (node.parent < 0 && node.showing)
            line(node, 0);
    return out;
}

// AccessibilityBus

AccessibilityBus::AccessibilityBus() {
    // QtDBus keeps connections by name for the whole process, so a second bus under the same names
    // would be given the first one's connections.
    static std::atomic<int> count{0};
    const int number = ++count;
    // Without forking, the daemon stays our child and the destructor can end it. Its address goes
    // to standard output, descriptor 1, so the first output also tells that it is up.
    session_.start(QStringLiteral("dbus-daemon"),
                   {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!session_.waitForStarted() || !session_.waitForReadyRead(10000)) {
        failure_ = QStringLiteral("dbus-daemon did not start");
        return;
    }
    sessionAddress_ = QString::fromUtf8(session_.readLine()).trimmed();
    const QString sessionName = QStringLiteral("session-%1").arg(number);
    QDBusConnection session = QDBusConnection::connectToBus(sessionAddress_, sessionName);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The launcher then registers on this session bus rather than the desktop's; the setting is in
    // its environment alone, not in this process's.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress_);
    launcher_.setProcessEnvironment(environment);
    launcher_.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {"--launch-immediately"});
    QElapsedTimer timer;
    timer.start();
    // The launcher takes its name some time after it starts. If ten seconds pass without it, the
    // call below is still made and its failure is what sets failure_.
    while (session.isConnected() &&
           !session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")) &&
           timer.elapsed() < 10000)
        waitAMoment();
    const QDBusMessage reply =
        session.call(method(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                     QDBus::Block, kCallTimeoutMs);
    // This connection served only to ask for the address.
    QDBusConnection::disconnectFromBus(sessionName);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        failure_ = QStringLiteral("at-spi-bus-launcher gave no accessibility bus");
        return;
    }
    // Set only once there is an address; the destructor takes an empty name to mean there is
    // nothing to disconnect.
    connectionName_ = QStringLiteral("accessibility-%1").arg(number);
    if (!QDBusConnection::connectToBus(reply.arguments().first().toString(), connectionName_)
             .isConnected())
        failure_ = QStringLiteral("the accessibility bus does not answer");
}

AccessibilityBus::~AccessibilityBus() {
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
    // The launcher stops the bus it started; the session's end stops what is left on it.
    for (QProcess *process : {&launcher_, &session_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        // A process gets five seconds to end by itself and five more once killed, so two that hang
        // hold the destructor for at most about 20 seconds.
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

// What a program tells of the focus: the objects said to have taken it, in turn.
class FocusListener : public QObject {
    Q_OBJECT

public:
    // Only grows, so the last entry is the newest; a new listenForFocus() starts an empty one.
    QList<ObjectRef> told;

public slots:
    // Connected by its text signature through SLOT(), so a changed name or parameter still
    // compiles and fails only when the connection is made.
    void heard(const QDBusMessage &message) {
        // StateChanged(kind, detail1, detail2, data, …): "focused", 1 for the one taking it.
        const QVariantList arguments = message.arguments();
        if (arguments.size() >= 2 && arguments[0].toString() == QLatin1String("focused") &&
            arguments[1].toInt() == 1)
            told.append({message.service(), message.path()});
    }
};

// AccessibleProgram

AccessibleProgram::AccessibleProgram(const AccessibilityBus &bus, qint64 processId)
    : bus_(bus.connection()), processId_(processId) {}

// Defined here, where FocusListener is a complete type, as deleting it through the unique_ptr
// requires.
AccessibleProgram::~AccessibleProgram() = default;

// Needs a successful find() first, since it listens to that one service. False means that no
// events can be counted on.
bool AccessibleProgram::listenForFocus() {
    if (service_.isEmpty())
        return false;
    focus_ = std::make_unique<FocusListener>();
    // The empty path takes the signal from whichever object of the service sends it.
    if (!bus_.connect(service_, QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                      QStringLiteral("StateChanged"), focus_.get(), SLOT(heard(QDBusMessage))))
        return false;
    // Programs send events only while a reader asked the registry for them.
    QDBusPendingCall asked = bus_.asyncCall(method(QStringLiteral("org.a11y.atspi.Registry"),
                                                   QStringLiteral("/org/a11y/atspi/registry"),
                                                   QStringLiteral("org.a11y.atspi.Registry"),
                                                   QStringLiteral("RegisterEvent"),
                                                   {QStringLiteral("Object:StateChanged:focused")}),
                                            kCallTimeoutMs);
    asked.waitForFinished();
    return !asked.isError();
}

// Signals reach the listener through the event loop, so those waiting are delivered first. The
// node is read as it is now, not as it was when it took the focus; its rectangle is in screen
// coordinates and it belongs to no tree.
std::optional<AccessibleNode> AccessibleProgram::lastFocusTold() {
    QCoreApplication::processEvents();
    if (!focus_ || focus_->told.isEmpty())
        return std::nullopt;
    const auto &[service, path] = focus_->told.last();
    return readNode(service, path, QPoint());
}

// Tries at least once, even with a timeout of 0. A program may register some time after it starts,
// so the list is asked for again in each round.
bool AccessibleProgram::find(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    do {
        QDBusPendingCall children =
            bus_.asyncCall(method(QStringLiteral("org.a11y.atspi.Registry"), kRoot, kAccessible,
                                  QStringLiteral("GetChildren")),
                           kCallTimeoutMs);
        // The registry's children are the running programs. The bus itself is asked which process
        // owns each connection, so two programs with the same name are not confused; a failed
        // answer counts as process 0 and does not match.
        for (const auto &[service, path] : objectRefs(answer(children))) {
            QDBusPendingCall pid =
                bus_.asyncCall(method(QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("/org/freedesktop/DBus"),
                                      QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("GetConnectionUnixProcessID"), {service}),
                               kCallTimeoutMs);
            if (answer(pid).toLongLong() == processId_) {
                service_ = service;
                return true;
            }
        }
        waitAMoment();
    } while (timer.elapsed() < timeoutMs);
    return false;
}

// The first five calls are under way together, so a node costs about one round trip instead of
// five. A missing role means the object is gone and gives nullopt; if another call fails, its
// fields merely stay empty, unset or zero.
std::optional<AccessibleNode>
AccessibleProgram::readNode(const QString &service, const QString &path, QPoint windowOrigin) {
    // Asked all at once, answered in turn.
    QDBusPendingCall role = bus_.asyncCall(
        method(service, path, kAccessible, QStringLiteral("GetRoleName")), kCallTimeoutMs);
    QDBusPendingCall name = bus_.asyncCall(
        property(service, path, kAccessible, QStringLiteral("Name")), kCallTimeoutMs);
    QDBusPendingCall description = bus_.asyncCall(
        property(service, path, kAccessible, QStringLiteral("Description")), kCallTimeoutMs);
    QDBusPendingCall state = bus_.asyncCall(
        method(service, path, kAccessible, QStringLiteral("GetState")), kCallTimeoutMs);
    // On the screen: the window coordinates of AT-SPI are not to be trusted for sizes.
    QDBusPendingCall place =
        bus_.asyncCall(method(service, path, QStringLiteral("org.a11y.atspi.Component"),
                              QStringLiteral("GetExtents"), {uint(0)}),
                       kCallTimeoutMs);
    AccessibleNode node;
    node.service = service;
    node.path = path;
    const QVariant roleName = answer(role);
    if (!roleName.isValid())
        return std::nullopt;
    node.role = roleName.toString();
    node.name = answer(name).toString();
    node.description = answer(description).toString();
    // An invalid answer casts to an empty list, which leaves the five flags below false.
    const auto states = qdbus_cast<QList<uint>>(answer(state));
    node.showing = hasState(states, kShowing);
    node.focused = hasState(states, kFocused);
    node.focusable = hasState(states, kFocusable);
    node.enabled = hasState(states, kEnabled);
    node.selected = hasState(states, kSelected);
    node.rect = extents(answer(place)).translated(-windowOrigin);

    if (node.role == QLatin1String("text")) {
        // Which further calls make sense depends on the role, so these wait until it is known. The
        // range 0 to -1 asks for the whole text.
        QDBusPendingCall text =
            bus_.asyncCall(method(service, path, QStringLiteral("org.a11y.atspi.Text"),
                                  QStringLiteral("GetText"), {0, -1}),
                           kCallTimeoutMs);
        node.text = answer(text).toString();
    } else if (node.role == QLatin1String("table")) {
        const QString table = QStringLiteral("org.a11y.atspi.Table");
        QDBusPendingCall rows =
            bus_.asyncCall(property(service, path, table, "NRows"), kCallTimeoutMs);
        QDBusPendingCall columns =
            bus_.asyncCall(property(service, path, table, "NColumns"), kCallTimeoutMs);
        node.rows = answer(rows).toInt();
        node.columns = answer(columns).toInt();
    }
    return node;
}

// Nullopt when find() has not succeeded or the program does not answer; a program without windows
// gives an empty tree instead.
std::optional<AccessibleTree> AccessibleProgram::read() {
    if (service_.isEmpty())
        return std::nullopt;
    AccessibleTree tree;
    // Depth first from each window: an object, then what it holds if it shows.
    const std::function<bool(const ObjectRef &, int, QPoint)> add = [&](const ObjectRef &ref,
                                                                        int parent, QPoint origin) {
        auto node = readNode(ref.first, ref.second, origin);
        if (!node)
            return false;
        node->parent = parent;
        if (parent < 0) { // a window: its own place is its client area's origin
            // With a window at (100, 50) on the screen, a button at (120, 90) is stored as (20,
            // 40). The origin is passed by value, so the next window starts again from (0, 0).
            origin = node->rect.topLeft();
            node->rect.moveTopLeft(QPoint(0, 0));
        }
        // The index is kept rather than a reference, because the calls for the children append to
        // the same list and can move its contents.
        const auto index = static_cast<int>(tree.nodes.size());
        tree.nodes.append(*node);
        if (parent >= 0)
            tree.nodes[parent].children.append(index);
        // A hidden object is recorded but its children are not asked for. A table's cells are left
        // out as well, which spares several calls per cell; cell() fetches one when it is wanted.
        if (!node->showing || node->role == QLatin1String("table"))
            return true;
        QDBusPendingCall children = bus_.asyncCall(
            method(ref.first, ref.second, kAccessible, QStringLiteral("GetChildren")),
            kCallTimeoutMs);
        // The result is ignored on purpose: a child that vanished since it was listed is skipped
        // and the rest are still read.
        for (const ObjectRef &child : objectRefs(answer(children)))
            add(child, index, origin);
        return true;
    };
    QDBusPendingCall windows = bus_.asyncCall(
        method(service_, kRoot, kAccessible, QStringLiteral("GetChildren")), kCallTimeoutMs);
    const QVariant found = answer(windows);
    if (!found.isValid())
        return std::nullopt;
    for (const ObjectRef &window : objectRefs(found))
        add(window, -1, QPoint());
    return tree;
}

// Returns the very tree that met the condition, so the caller need not read again and risk a later
// state. It reads at least once, and a slow read can carry it past the timeout, which is checked
// between rounds.
std::optional<AccessibleTree>
AccessibleProgram::readUntil(const std::function<bool(const AccessibleTree &)> &condition,
                             int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    do {
        auto tree = read();
        if (tree && condition(*tree))
            return tree;
        waitAMoment();
    } while (timer.elapsed() < timeoutMs);
    return std::nullopt;
}

std::optional<AccessibleNode> AccessibleProgram::cell(const AccessibleNode &table, int row,
                                                      int column) {
    QDBusPendingCall at =
        bus_.asyncCall(method(table.service, table.path, QStringLiteral("org.a11y.atspi.Table"),
                              QStringLiteral("GetAccessibleAt"), {row, column}),
                       kCallTimeoutMs);
    const QVariant ref = answer(at);
    if (!ref.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto [service, path] = objectRef(ref.value<QDBusArgument>());
    // The null path is AT-SPI's way of saying that there is no such object.
    if (path.isEmpty() || path == QLatin1String("/org/a11y/atspi/null"))
        return std::nullopt;
    // Its place relative to the table's window: the table's own place tells the origin.
    QDBusPendingCall tablePlace =
        bus_.asyncCall(method(table.service, table.path, QStringLiteral("org.a11y.atspi.Component"),
                              QStringLiteral("GetExtents"), {uint(0)}),
                       kCallTimeoutMs);
    // A table on the screen at (140, 110) and in its window at (40, 60) puts the origin at (100,
    // 50). Asking now keeps this right even if the window has moved since the tree was read.
    const QPoint origin = extents(answer(tablePlace)).topLeft() - table.rect.topLeft();
    // The cell is not added to a tree and its parent is not set, so parentOf() and windowOf() do
    // not apply to it.
    auto node = readNode(service, path, origin);
    return node;
}

// The action is an index into the object's own list of actions. False covers both a refusal and a
// failed call; after true the effect may still take a moment to show, so wait for it with
// readUntil().
bool AccessibleProgram::act(const AccessibleNode &node, int action) {
    QDBusPendingCall done =
        bus_.asyncCall(method(node.service, node.path, QStringLiteral("org.a11y.atspi.Action"),
                              QStringLiteral("DoAction"), {action}),
                       kCallTimeoutMs);
    return answer(done).toBool();
}

#include "accessible_tree.moc"

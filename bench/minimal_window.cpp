// The floor of the start-up benchmark: a Qt Widgets program that shows an empty window of the
// editor's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(875, 626);
    window.show();
    return QApplication::exec();
}

#pragma once

// One run of the editor over folders of its own, created, shown and destroyed in the program's
// order (the picker first, which writes the settings file).
#include "char_picker_window.h"
#include "error_box.h"
#include "layouts.h"
#include "main_window.h"

#include <QTest>

#include <memory>

using namespace padwright;

class Editor {
public:
    explicit Editor(const QString &root)
        : paths_{root + "/Pad_wrightPC.dat", root + "/Orbisant/", root + "/Orbisant/keyStr.txt"} {}
    ~Editor() { stop(); }

    const ShellPaths &paths() const { return paths_; }

    void start() {
        setApplicationTitle(QStringLiteral("Pad_wrightPC"));
        models = std::make_unique<LayoutModels>();
        form1 = std::make_unique<TForm1>(*models, paths_);
        form2 = std::make_unique<TForm2>(*models, form1.get());
        form1->setCharPicker(form2.get());
        form2->setDestroyHandler([main = form1.get()] { main->writeSettingsFile(); });
        form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(form1.get()));
    }

    void stop() {
        if (!form1)
            return;
        form1->close();
        form2.reset();
        form1.reset();
    }

    template <typename T> T *find(const char *name) const {
        T *found = form1->findChild<T *>(QString::fromUtf8(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    std::unique_ptr<LayoutModels> models;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;

private:
    ShellPaths paths_;
};

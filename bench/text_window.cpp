// A second floor of the start-up benchmark: the empty window with one line of Japanese text in
// the editor's face, so that it pays what any program showing text pays before its first picture
// (the desktop's font configuration, the font database, opening the face, a few glyphs).
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("text"));
    window.resize(875, 626);
    QFont face(QStringLiteral("Noto Sans CJK JP"));
    face.setPixelSize(13);
    window.setFont(face);
    auto *label = new QLabel(QStringLiteral("縦 横 文字表 一覧 設定 1234"), &window);
    label->move(10, 10);
    window.show();
    return QApplication::exec();
}

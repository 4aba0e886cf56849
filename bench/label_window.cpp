// The second yardstick for start-up: a window of the program's client size (690 x 815) with one
// label and one line edit, so that the figure shows what the program adds to Qt Widgets' own
// first use of text and an input box.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(690, 815);
    QLabel label(QStringLiteral("QEVXML URL:"), &window);
    label.move(360, 20);
    QLineEdit edit(&window);
    edit.setGeometry(432, 16, 249, 21);
    window.show();
    return application.exec();
}

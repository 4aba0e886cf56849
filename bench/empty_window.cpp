// The yardstick for start-up: a Qt Widgets program that shows one empty window, of the program's
// client size (690 x 815), so that both paint and flush the same number of pixels.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(690, 815);
    window.show();
    return application.exec();
}

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Tarnwick");
    QApplication::setApplicationName("Tarnwick");
    QApplication::setApplicationVersion("1.0.0");

    QMainWindow window;
    window.setWindowTitle("Tarnwick");
    window.setMinimumSize(960, 640);
    window.show();
    return QApplication::exec();
}

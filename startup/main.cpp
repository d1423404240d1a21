// korvandile: school administration for small schools.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvandile"));
    QLabel title(QStringLiteral("KORVANDILE / 2017"));
    title.setAlignment(Qt::AlignCenter);
    title.resize(400, 120);
    title.setWindowTitle(QStringLiteral("KORVANDILE / 2017"));
    title.show();
    return app.exec();
}

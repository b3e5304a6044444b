// tavelin-kde-input: the keyboard, pointer and screenshots of a headless KWin for the
// end-to-end tests. It runs inside the session as its user, since KWin grants its fake input and
// its screenshots by the client's executable, which it must be able to read:
//   tavelin-kde-input SOCKET key COMBINATION
//   tavelin-kde-input SOCKET drag X1 Y1 X2 Y2
//   tavelin-kde-input SOCKET shot FILE.png     KWin's own picture of the desktop
#include "KwinInput.h"
#include "KwinShot.h"

#include <QCoreApplication>
#include <QString>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    KwinInput input(QString::fromLocal8Bit(argv[1]));
    if (!input.isConnected())
        return 1;
    const QString command = QString::fromLocal8Bit(argv[2]);
    if (command == QLatin1String("key")) {
        input.key(QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    if (command == QLatin1String("shot")) {
        QCoreApplication application(argc, argv);
        return KwinShot::workspace().save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    if (command == QLatin1String("drag") && argc == 7) {
        input.drag({std::atoi(argv[3]), std::atoi(argv[4])}, {std::atoi(argv[5]), std::atoi(argv[6])});
        return 0;
    }
    return 2;
}

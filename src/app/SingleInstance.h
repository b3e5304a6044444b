#pragma once

#include <QObject>
#include <QStringList>

// One running program per user session: the first one owns the session-bus name
// org.tavelin.Tavelin, a later one hands its arguments to it and ends. Without a session bus
// every program runs alone.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tavelin.Tavelin")
public:
    enum class Role { first, handedOver, alone };

    // Claims the name, or gives `arguments` to the program that holds it. With `first`,
    // `argumentsArrived` carries what later programs hand over from now on.
    [[nodiscard]] Role claim(const QStringList& arguments);

    // Gives `arguments` to a running program, if one takes them, before this process has built
    // its application: a bound command's start then never reaches the display. Leaves nothing
    // open on the bus for the application built afterwards.
    [[nodiscard]] static bool handOver(const QStringList& arguments);

    static inline const QString serviceName = QStringLiteral("org.tavelin.Tavelin");
    static inline const QString objectPath = QStringLiteral("/org/tavelin/Tavelin");

public slots:
    // Called over the bus by a later program.
    Q_SCRIPTABLE void receiveArguments(const QStringList& arguments);

signals:
    void argumentsArrived(const QStringList& arguments);
};

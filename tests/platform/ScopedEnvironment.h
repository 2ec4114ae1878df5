/*
 * Every change goes through remember(), which records the variable's current state before it is
 * overwritten, and the destructor replays those records.
 */
#pragma once
// Sets or clears environment variables for one test and puts back what was
// there before.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>
#include <utility>

class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment()
    {
        // Newest first, because a variable may be changed twice: from 1 to 2 to 3 saves 1 and 2,
        // and undoing 2 before 1 ends at 1.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }

    void set(const char *name, const QByteArray &value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char *name)
    {
        std::optional<QByteArray> old;
        // qgetenv returns an empty array for unset and empty variables alike, so only this check
        // tells them apart.
        if (qEnvironmentVariableIsSet(name))
            old = qgetenv(name);
        saved_.append({QByteArray(name), old});
    }

    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

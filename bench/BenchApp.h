#pragma once
// The one application object of the benchmark program, made on first use by
// whichever benchmark needs widgets first (offscreen unless told otherwise).
// The program's main ends it before the static objects of Qt's libraries go.

#include <QApplication>

#include <memory>

inline std::unique_ptr<QApplication> &BenchAppObject()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

inline QApplication &BenchApp()
{
    static int argc = 1;
    static char name[] = "kovra_bench";
    static char *argv[] = {name, nullptr};
    auto &app = BenchAppObject();
    if (!app) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    return *app;
}

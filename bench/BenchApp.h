#pragma once
// The one application object of the benchmark program, made on first use by
// whichever benchmark needs widgets first (offscreen unless told otherwise).

#include <QApplication>

inline QApplication &BenchApp()
{
    static int argc = 1;
    static char name[] = "kovra_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

#pragma once
// A full 30000-point curve in the sample buffers, and a temporary folder
// registered as the installation folder (for tmp.crv and the results file).

#include "kovratest/tick/SampleTick.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

inline void FillBenchCurve()
{
    for (int i = 0; i < CurveBufferSize; ++i) {
        LoadCurve[i] = i * 0.0371f;
        DeforCurve[i] = i * 0.00013f;
        StrokeCurve[i] = i * 0.0021f;
        TimeCurve[i] = i * 0.02f;
        StressCurve[i] = i * 0.0743f;
        StrainCurve[i] = i * 0.00026f;
    }
}

class BenchInstallFolder
{
public:
    BenchInstallFolder()
    {
        const QByteArray registry = (dir.path() + "/registry.ini").toUtf8();
        QFile file(QString::fromUtf8(registry));
        file.open(QIODevice::WriteOnly);
        file.write("[Software\\KovraTest]\r\nDir=" + dir.path().toUtf8() + "\r\n");
        file.close();
        setenv("KOVRATEST_REGISTRY", registry.constData(), 1);
    }
    ~BenchInstallFolder() { unsetenv("KOVRATEST_REGISTRY"); }
    QString filePath(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
};

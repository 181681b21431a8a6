#pragma once
// The programs' file version: major, minor, release and build, from the one project version.
#include <QString>
#include <QtGlobal>

struct TFileVersion {
    quint16 Major = 0;
    quint16 Minor = 0;
    quint16 Release = 0;
    quint16 Build = 0;
};

TFileVersion GetFileVersionInfo();
// "major.minor.release.build", for example 1.0.0.0.
QString GetFileVersionInfoStr();
QString FileVersionText(const TFileVersion& version);
// The word size of the running build as the captions show it: " (64-bit)".
QString BitnessText();
inline QString GetModuleVersion() { return GetFileVersionInfoStr(); }
// Full path of the running program file.
QString GetModFileName();

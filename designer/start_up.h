#pragma once

#include <memory>

namespace zentrik {

class TLog;
class TGSET;
class TGLang;

// The program-wide objects of start-up, in order: the log, the settings from "Setting.ini", the
// language texts of the "Language" setting. They are reachable as gLog, gSet and gLang while
// this object lives, and are freed in reverse order.
class TStartUp {
public:
    TStartUp();
    ~TStartUp();
    TStartUp(const TStartUp&) = delete;
    TStartUp& operator=(const TStartUp&) = delete;

private:
    std::unique_ptr<TLog> log_;
    std::unique_ptr<TGSET> settings_;
    std::unique_ptr<TGLang> language_;
};

} // namespace zentrik

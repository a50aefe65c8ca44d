#pragma once

#include "label/foundation/glang.h"

#include <QString>
#include <utility>

namespace zentrik::test {

// The shipped English language file as the process's texts for the lifetime of the object, so a
// test reads a message as a user of the English setting reads it.
class EnglishTexts {
public:
    EnglishTexts() {
        language_.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/english.txt"));
        previous_ = std::exchange(gLang, &language_);
    }
    ~EnglishTexts() { gLang = previous_; }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

private:
    TGLang language_;
    TGLang* previous_ = nullptr;
};

} // namespace zentrik::test

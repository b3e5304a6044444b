#pragma once

#include <QByteArray>
#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// Tesseract engines are slow to create and must never be used by two threads at once: a
// process-wide pool lends one engine to one worker at a time and keeps it for the next call.
namespace TesseractEngines {

class Lease {
public:
    Lease(QByteArray languages, std::unique_ptr<tesseract::TessBaseAPI> engine);
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();

    tesseract::TessBaseAPI* get() const { return m_engine.get(); }
    tesseract::TessBaseAPI* operator->() const { return m_engine.get(); }
    explicit operator bool() const { return m_engine != nullptr; }

private:
    QByteArray m_languages;
    std::unique_ptr<tesseract::TessBaseAPI> m_engine;
};

// An idle engine for these languages, or a new one; empty when the language data cannot load.
Lease lease(const QByteArray& languages);

}

#include "redact/reader/TesseractEngines.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <QByteArrayList>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <vector>

namespace TesseractEngines {

namespace {

struct IdleEngines {
    std::mutex mutex;
    std::map<QByteArray, std::vector<std::unique_ptr<tesseract::TessBaseAPI>>> byLanguages;
};

IdleEngines& idle()
{
    static IdleEngines engines;
    return engines;
}

// Debian's Tesseract asks OpenMP for four threads in every recognition, which is several times
// slower than one thread on a small machine and fights our own parallelism. Each thread that
// takes an engine allows its OpenMP no active parallel region, so that every region runs alone;
// the setting belongs to the calling thread, and the function is looked up at run time since a
// Tesseract built without OpenMP has none.
void keepRecognitionOnTheCallingThread()
{
    thread_local bool held = false;
    if (held)
        return;
    using SetMaxActiveLevels = void (*)(int);
    static const auto setMaxActiveLevels = reinterpret_cast<SetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setMaxActiveLevels)
        setMaxActiveLevels(0);
    held = true;
}

std::unique_ptr<tesseract::TessBaseAPI> initializedEngine(const QByteArray& languages)
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // Tesseract's diagnostics would go to stderr; the program logs nothing.
    std::vector<std::string> names = {"debug_file"};
    std::vector<std::string> values = {"/dev/null"};
    if (languages.isEmpty() || engine->Init(nullptr, languages.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    return engine;
}

// Tesseract refuses the whole list when one language is not installed: then it reads with the
// installed ones, in the order asked.
std::unique_ptr<tesseract::TessBaseAPI> createEngine(const QByteArray& languages)
{
    // Leptonica reports odd boxes on stderr; the program logs nothing.
    setMsgSeverity(L_SEVERITY_NONE);
    if (auto engine = initializedEngine(languages))
        return engine;
    QByteArrayList installed;
    for (const QByteArray& language : languages.split('+')) {
        if (initializedEngine(language))
            installed << language;
    }
    return initializedEngine(installed.join('+'));
}

}

Lease::Lease(QByteArray languages, std::unique_ptr<tesseract::TessBaseAPI> engine)
    : m_languages(std::move(languages))
    , m_engine(std::move(engine))
{
}

Lease::~Lease()
{
    if (!m_engine)
        return;
    m_engine->Clear();
    IdleEngines& engines = idle();
    const std::lock_guard lock(engines.mutex);
    engines.byLanguages[m_languages].push_back(std::move(m_engine));
}

Lease lease(const QByteArray& languages)
{
    keepRecognitionOnTheCallingThread();
    {
        IdleEngines& engines = idle();
        const std::lock_guard lock(engines.mutex);
        auto& list = engines.byLanguages[languages];
        if (!list.empty()) {
            auto engine = std::move(list.back());
            list.pop_back();
            return Lease(languages, std::move(engine));
        }
    }
    return Lease(languages, createEngine(languages));
}

}

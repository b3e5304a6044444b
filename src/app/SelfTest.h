#pragma once

#include <QString>

// The "--render-test" mode: draws a sample with sensitive-looking text, runs the whole editing
// pipeline on it (pixelation, auto-redaction, one mark of each kind, export) and writes the
// PNG to `output`, reporting on standard output.
namespace SelfTest {

void run(const QString& output);

}

#pragma once

#include <QString>

// The "--render-test" mode: draws a sample with sensitive-looking text, runs the whole editing
// pipeline on it (pixelation, auto-redaction, one mark of each kind, export) and writes the
// PNG to `output`, reporting on standard output. The exit status: 1 when the text could not be
// read (a broken install must not pass for a screen without sensitive text), else 0.
namespace SelfTest {

int run(const QString& output);

}

/*
 * Starts Xvfb with screen 0 given as "1920x1080x24" by default, the caller's arguments coming
 * last.
 */
#include "XvfbServer.h"

XvfbServer::XvfbServer(int width, int height, int depth, const QStringList& serverArguments)
{
    start("Xvfb", QStringList{"-screen", "0", QString("%1x%2x%3").arg(width).arg(height).arg(depth), "-nolisten",
                              "tcp", "-noreset"} + serverArguments);
}

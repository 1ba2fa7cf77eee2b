#pragma once
// The foreground record of a picture, shape or check box, for the DrawForeGround
// probe, which handles labels itself.

#include "tools/xrprobe/Probe.h"

probe::Value PictureForeGround(const probe::Args& args);

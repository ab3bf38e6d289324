// The configuration screen.
#pragma once

#include <cstdint>

#include "config/settings.h"

void ConfCommand();
void Configure(const volatile uint8_t (&drivePath)[DrivePathSize], Settings& settings);
void DrawConfigScreen(const Settings& settings);
void EditSettings(Settings& settings);
void HighlightItem(const Settings& settings, int current, int previous);
void ActivateItem(Settings& settings, int item, bool& done);

// Placeholder until the configuration screen lands.
#include "config/confscreen.h"

void ConfCommand() {}
void Configure(const volatile uint8_t (&)[DrivePathSize], Settings&) {}
void DrawConfigScreen(const Settings&) {}
void EditSettings(Settings&) {}
void HighlightItem(const Settings&, int, int) {}
void ActivateItem(Settings&, int, bool&) {}

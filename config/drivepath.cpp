// The configuration directory, patchable in the built program: find the
// marker, raise the length byte before it, and write a prefix of up to 70
// characters after it.
#include "config/settings.h"

__attribute__((used)) volatile uint8_t DrivePath[DrivePathSize] = {
    DrivePathMarkerLen, 'd', 'r', 'i', 'v', 'e', 'p', 'a', 't', 'h', '='};

// The editor screen: frame, view of the loaded lines, ruler, marks and the
// command preview.
#pragma once

#include "load/lines.h"

constexpr int ViewWidth = 77;   // screen columns 4..80
constexpr int ViewHeight = 21;  // screen rows 3..23
constexpr int ViewTopRow = 3;
constexpr int RulerRow = 2;
constexpr int PreviewRow = 24;
constexpr int StatusRow = 25;

void DrawFrame();
void RedrawView(LineRec* top);
void DrawPreview();
void RestoreScreen();

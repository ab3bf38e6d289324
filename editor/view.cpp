// Placeholder until the editor screen lands.
#include "editor/view.h"

void DrawFrame() {}
void RedrawView(LineRec*) {}
void DrawPreview() {}
void RestoreScreen() {}

// The size a footballer's body is drawn at for his height: the scene scales his model by it about his
// feet, and the match scales what it places at his hands (a held ball) the same way.
#pragma once

// The model scale of a footballer of heightCm, in single precision: (h / 100) / 1.41 under
// NEW_FORMULA (else 1.28564453125), times GLOBAL_FACTOR / 100. 141 cm is 1.0 under the defaults.
float GetPlayerScaleFromHeight(int heightCm);

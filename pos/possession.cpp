#include "possession.h"

PosSession Pos;

void ResetPosSession()
{
    Pos = PosSession{};
}

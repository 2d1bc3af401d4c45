#include "listreportchooser.h"

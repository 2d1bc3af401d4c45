#include "gridprinter.h"

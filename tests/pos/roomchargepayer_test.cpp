#include "roomchargefixture.h"

#include "app/scenes/MainLy.h"

// The whole card table engine.
#pragma once

#include "engine/allocation.h"
#include "engine/cards.h"
#include "engine/cardshow.h"
#include "engine/hittest.h"
#include "engine/invariants.h"
#include "engine/layout.h"
#include "engine/motion.h"
#include "engine/piles.h"
#include "engine/random.h"
#include "engine/selection.h"
#include "engine/undo.h"

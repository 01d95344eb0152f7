#include "entities/ceActive.h"

ceActive::ceActive() { m_Type = "ACTIVE"; }

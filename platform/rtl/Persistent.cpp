/*
 * Holds the one definition of TPersistent::rk4t_published the linker asks for.
 */
#include "platform/rtl/Persistent.h"

RK4T_PUBLISHED(TPersistent)

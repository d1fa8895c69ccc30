#include "store/StoreHandling.h"

#include "platform/fields.h"

STORE_COMPONENT(StoreHandling)

#include "platform/host/objects/interface.h"

extern "C" int korvo_interface_version()
{
    return KORVO_INTERFACE_VERSION;
}

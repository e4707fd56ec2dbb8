/*
 * Applies CD_COMPONENT to the test receiver in a source file, outside its header.
 */
#include "platform/fps/test_receiver.h"

#include "platform/engine/type_info.h"

namespace kittest {
CD_COMPONENT(TestReceiver);
}

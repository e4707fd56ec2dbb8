/*
 * Registers the download system with the engine through a factory that makes it.
 */
#include "platform/register_types.h"

#include "platform/engine/engine.h"
#include "platform/net/web_request.h"

namespace cd {

void registerNetTypes() {
  registerEngineSystem({SystemOrder::Web, "web", [](Engine&) { return std::make_unique<WebSystem>(); }});
}

}  // namespace cd

#pragma once
// The driver's "ads" command: sets a simulated network's state at once, so that QA scripts can
// choose which network is ready and how its next show ends. Also the trace of every show.
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/type_info.h"

namespace cd {

class Driver;
class TraceRecorder;

// {"do": "ads", "network": "Facebook", "kind": "interstitial"|"rewarded"|"banner",
//  "ready": bool?, "result": "finished"|"skipped"|"failed"?}
// Returns nullopt for any other command; otherwise the reply, with the network's state as value.
std::optional<Json> runAdsCommand(Engine& engine, const Json& command);
// Puts "ads" in the driver's table of commands.
void addAdsCommand(Driver& driver, Engine& engine);

// Lists every show under "ads" as {"network", "kind", "result"}; returns the observer's id.
int attachAdsTrace(Engine& engine, TraceRecorder& trace);
void detachAdsTrace(Engine& engine, int id);

}  // namespace cd

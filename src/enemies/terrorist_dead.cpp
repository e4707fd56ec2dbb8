/*
 * Each component here books its own object's removal once, at start; the body also plays one
 * randomly chosen cry before that.
 */
#include "enemies/terrorist_dead.h"

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/type_builder.h"

void TerroristDead::onStart() {
  Audios = getComponent<cd::AudioSource>();
  // A body without cries, or without a voice, lies there silently.
  if (cd::AudioSource* voice = Audios.get(); voice && !DeadSounds.empty())
    voice->playOneShot(DeadSounds[size_t(engine().random().range(0, int(DeadSounds.size())))].get());
  // Sits outside the voice check, so a silent body is removed too, after 3 by default.
  engine().destroy(object(), deadTime);
}

void TerroristDead::reflect(cd::TypeBuilder<TerroristDead>& t) {
  t.field("Audios", &TerroristDead::Audios).field("deadTime", &TerroristDead::deadTime).field("DeadSounds", &TerroristDead::DeadSounds);
}

void destroyedTimer::onStart() { engine().destroy(object(), _timeToDestroy); }

void destroyedTimer::reflect(cd::TypeBuilder<destroyedTimer>& t) {
  t.field("_timeToDestroy", &destroyedTimer::_timeToDestroy);
}

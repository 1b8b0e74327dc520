/*
 * Starts the shared country_lookup routine on creation, then polls the scene-load watch in update
 * and repeats the lookup only while the stored value is the failure one.
 */
#include "ads/GeoData.h"

#include "ads/Get_Data_From_Server.h"
#include "persistence/prefs_keys.h"

namespace rf {

void GeoData::on_created() { start_routine("country_lookup", country_lookup(engine())); }

void GeoData::on_enabled() { watch_.reset(engine()); }

void GeoData::update() {
  if (!watch_.loaded_since(engine())) return;
  if (keys::get(player_prefs(), keys::which_country) == "Pakistan") start_routine("country_lookup", country_lookup(engine()));
}

}  // namespace rf

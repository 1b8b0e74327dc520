/*
 * Remembers the tagged ads object at start and asks its fetcher for a random link on each opening;
 * a missing object, missing fetcher or empty link falls back to more_games_link1.
 */
#include "ads/Top_new_games.h"

#include "ads/Get_Data_From_Server.h"
#include "ads/links.h"

namespace rf {

void Top_new_games::on_started() {
  if (GameObject* a = engine().find_with_tag(tags::ads_obj)) ads_obj = a;
}

void Top_new_games::open_top_new_game() {
  std::string link;
  if (GameObject* a = ads_obj.get())
    if (auto* f = a->get<Get_Data_From_Server>()) link = f->get_me_random_inst_link();
  engine().app().open_url(link.empty() ? links::more_games_link1 : link);
}

}  // namespace rf

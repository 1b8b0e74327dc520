/*
 * Holds the rules the promotion widgets share: which links may be advertised, how fetched content
 * replaces built-in content, and how a store address is formed. dev_error stays silent outside
 * development runs.
 */
#include "ads/promo_common.h"

#include "ads/Get_Data_From_Server.h"
#include "ads/ads_settings.h"
#include "ads/promo_text.h"
#include "platform/core/log.h"

namespace rf::promo {

bool promotes_another_game(std::string_view link, std::string_view own_identifier) {
  // A link without an identifier names no game: it cannot be told apart from this one.
  const std::string id = identifier_of(link);
  return !id.empty() && id != own_identifier;
}

void copy_native_content(const Get_Data_From_Server& f, std::string_view own, std::vector<Picture>& images,
                         std::vector<std::string>& links_out, std::vector<std::string>& names) {
  // Positions match on both sides: fetched slot 3 replaces built-in slot 3. A slot without a
  // picture, or whose link names this game, keeps its content, and the target lists are not grown.
  for (std::size_t i = 1; i < f.native_images.size(); ++i) {
    if (!f.native_images[i]) continue;
    const std::string link = i < f.native_links.size() ? f.native_links[i] : std::string();
    if (!promotes_another_game(link, own)) continue;
    if (i < images.size()) images[i] = f.native_images[i];
    if (i < links_out.size()) links_out[i] = link;
    if (i < names.size() && i < f.native_names.size()) names[i] = f.native_names[i];
  }
}

void dev_error(std::string_view text) {
  if (log::development()) log::error(text);
}

std::string store_page(const Engine& e, std::string_view pkg_id) {
  return settings(e).android_store_prefix + std::string(pkg_id);
}

}  // namespace rf::promo

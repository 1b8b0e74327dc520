// Pictures kept for the whole process (the built-in promotion pictures) are
// drawn by whichever run's renderer is current: an id from an earlier run's
// binder must not be shown by the next one.
#include <gtest/gtest.h>

#include "platform/net/texture_binder.h"

namespace rf::net {
namespace {

TEST(TextureBinder, APictureBindsOncePerInstalledBinderAndKeepsItsIdWithout) {
  Image picture;
  picture.width = picture.height = 2;
  picture.rgba.assign(16, 255);
  int first_calls = 0, second_calls = 0;

  set_texture_binder([&](const Image&) { return ++first_calls, 7u; });
  EXPECT_EQ(ui_texture(&picture), 7u);
  EXPECT_EQ(ui_texture(&picture), 7u);
  EXPECT_EQ(first_calls, 1) << "bound once for this binder";

  set_texture_binder(nullptr);
  EXPECT_EQ(ui_texture(&picture), 7u) << "no binder: the id it has stays";

  set_texture_binder([&](const Image&) { return ++second_calls, 42u; });
  EXPECT_EQ(ui_texture(&picture), 42u) << "the next run's renderer gets its own texture";
  EXPECT_EQ(ui_texture(&picture), 42u);
  EXPECT_EQ(second_calls, 1);

  Image empty;
  EXPECT_EQ(ui_texture(&empty), 0u);
  EXPECT_EQ(ui_texture(nullptr), 0u);
  set_texture_binder(nullptr);
}

}  // namespace
}  // namespace rf::net

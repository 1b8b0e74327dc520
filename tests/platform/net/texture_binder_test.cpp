// Pictures kept for the whole process (the built-in promotion pictures) are
// drawn by whichever run's renderer binds them: an id from an earlier run's
// binder, or another engine's, must not be shown by this one.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/net/texture_binder.h"

namespace rf::net {
namespace {

TEST(TextureBinder, APictureBindsOncePerInstalledBinderAndKeepsItsIdWithout) {
  Engine engine;
  Image picture;
  picture.width = picture.height = 2;
  picture.rgba.assign(16, 255);
  int first_calls = 0, second_calls = 0;

  EXPECT_EQ(ui_texture(engine, &picture), 0u) << "no binder yet";
  set_texture_binder(engine, [&](const Image&) { return ++first_calls, 7u; });
  EXPECT_EQ(ui_texture(engine, &picture), 7u);
  EXPECT_EQ(ui_texture(engine, &picture), 7u);
  EXPECT_EQ(first_calls, 1) << "bound once for this binder";

  set_texture_binder(engine, nullptr);
  EXPECT_EQ(ui_texture(engine, &picture), 7u) << "no binder: the id it has stays";

  set_texture_binder(engine, [&](const Image&) { return ++second_calls, 42u; });
  EXPECT_EQ(ui_texture(engine, &picture), 42u) << "the next run's renderer gets its own texture";
  EXPECT_EQ(ui_texture(engine, &picture), 42u);
  EXPECT_EQ(second_calls, 1);

  Image empty;
  EXPECT_EQ(ui_texture(engine, &empty), 0u);
  EXPECT_EQ(ui_texture(engine, nullptr), 0u);
}

TEST(TextureBinder, EachEngineBindsWithItsOwnBinder) {
  Engine a, b;
  Image picture;
  picture.width = picture.height = 1;
  picture.rgba.assign(4, 255);
  set_texture_binder(a, [](const Image&) { return 3u; });
  set_texture_binder(b, [](const Image&) { return 9u; });
  EXPECT_EQ(ui_texture(a, &picture), 3u);
  EXPECT_EQ(ui_texture(b, &picture), 9u) << "the other engine's id belongs to another renderer";
  EXPECT_EQ(ui_texture(a, &picture), 3u);
  Engine none;
  EXPECT_EQ(ui_texture(none, &picture), 3u) << "an engine without a binder shows the id the picture has";
}

}  // namespace
}  // namespace rf::net

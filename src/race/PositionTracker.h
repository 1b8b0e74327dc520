// What every racing car's lap and position tracker shares (the player's
// player_pos_gui and each computer car's Computer_Car_Script): the sensors it
// collected when it started, the nearest one, the lap being driven, laps
// driven backwards, the progress between the sensors around the nearest one,
// and the number of cars ahead.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class position_sensor;

class PositionTracker : public Component {
 public:
  void on_started() override;
  void Main() {}

  /// The lap that counts for the order: `currentlap` − `numbergoneback`.
  int counted_lap() const { return currentlap - numbergoneback; }
  /// True when `b` is ahead of `a`: a later counted lap, else a higher
  /// sensor number, else more progress. Equal in all three is not ahead.
  static bool is_ahead(const PositionTracker& b, const PositionTracker& a);

  /// Appends every scene object named "PositionSensor" to `positionobjectarray`.
  void collect_sensors();
  /// Steps 3 to 6 of a tracker frame: the lap update from the nearest sensor
  /// of the last frame, then this frame's nearest sensor and progress.
  void follow_car();

  std::vector<Handle<GameObject>> positionobjectarray;
  Handle<GameObject> closest;
  Handle<position_sensor> script;
  int positionn = 0;
  int lastposition = 0;
  int numberofpositions = 0;  ///< N, the highest sensor number
  int currentlap = 1;
  int numbergoneback = 0;
  float positionpercenage = 0.0f;
  int raceposition = 0;       ///< cars ahead of this one (0 = leading)

 private:
  void update_lap();
  void find_nearest();
  void measure_progress();
  /// The sensor numbered `number` nearest to the car, or null, among those
  /// `find_nearest` saw this frame.
  GameObject* nearest_numbered(int number) const;
  struct Seen {
    GameObject* object;
    int number;
    float distance2;  // squared, from the car
  };
  std::vector<Seen> seen_;
  /// The sensor script of `positionobjectarray[i]` (which is `o`), kept
  /// between frames: every car asks for every sensor's number each frame.
  position_sensor* sensor_at(std::size_t i, GameObject& o) const;
  struct Known {
    const GameObject* object = nullptr;
    Handle<position_sensor> sensor;
  };
  mutable std::vector<Known> known_;
};

}  // namespace rf

#pragma once
// The player's figure: a player-side Character that only measures how long it sings (its
// owner decides when it dances), comes back from misses to its idle by itself and, once
// `startedDeath` is set, goes from its death animation into the death loop.

#include "source/Character.hpp"

class Boyfriend : public Character {
    RT_CLASS(Boyfriend)
public:
    explicit Boyfriend(double x = 0, double y = 0, const std::string& character = "bf");
    ~Boyfriend() override;

    bool startedDeath = false;

    void update(double elapsed) override;
};

#pragma once
// The engine sound of one bike: what the controller sets each physics step (playing, pitch,
// volume). The race scene hands the player's bike a source that really sounds; the others keep
// this silent record, which still holds the values for the race camera and the tests.
class BikeEngineAudio {
public:
    virtual ~BikeEngineAudio() = default;
    virtual bool isPlaying() const { return _playing; }
    virtual void play() { _playing = true; }
    virtual void stop() { _playing = false; }
    virtual float pitch() const { return _pitch; }
    virtual void setPitch(float p) { _pitch = p; }
    virtual float volume() const { return _volume; }
    virtual void setVolume(float v) { _volume = v; }

private:
    bool _playing = false;
    float _pitch = 1.f;
    float _volume = 0.f;
};

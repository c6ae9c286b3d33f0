#pragma once
#include <string>
#include <vector>

class TrackInterpolate;
class FBO;
class Shader;
class ShaderInstance;
class Texture;
class KRVScene;
class Binary;
class Animation;

// Base of everything the timeline draws. A production registers one prototype per class and makes
// named instances from it (getInstance, then registerTracks); the effect pool owns the instances.
// Each instance registers its animated parameters with addTrack. The instance owns those tracks
// until its track group takes them over (handOverTracks) when the timeline is loaded; the group
// then frees them.
class Effect {
public:
    Effect() = default;
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    virtual void predraw(unsigned int time);
    // Draws into target (null: the window). The base only reports that a subclass forgot it.
    virtual void draw(unsigned int time, unsigned int frameTime, FBO* target);
    virtual void postdraw(unsigned int time);
    virtual void init();
    // A new default-constructed object of the receiver's class (caller owns).
    virtual Effect* getInstance();
    virtual void registerTracks();

    int getTrackCount() const { return static_cast<int>(tracks.size()); }
    // No range test: index below getTrackCount().
    TrackInterpolate* getTrackPointer(int index) const { return tracks[index]; }
    // The track group now owns the tracks; the pointers stay valid for reading.
    void handOverTracks() { tracksHandedOver = true; }

    // True when the instance takes part in the timeline; set by the registry on creation.
    bool useTrackGroup = false;

protected:
    // Creates the parameter track `name`, stores it in `track` and appends it to the list.
    void addTrack(std::string name, TrackInterpolate*& track);

    // Pool lookups by key. A missing name is a programming error in the production: it stops the
    // program through KRV_ASSERT. GetShaderInstance returns null for an unknown name instead.
    Shader* GetShader(std::string name);
    Texture* GetTexture(std::string name);
    FBO* GetFBO(std::string name);
    KRVScene* GetScene(std::string name);
    Binary* GetBinary(std::string name);
    Animation* GetAnimation(std::string name);
    Effect* GetEffect(std::string name);
    ShaderInstance* GetShaderInstance(std::string name);

private:
    std::vector<TrackInterpolate*> tracks;
    bool tracksHandedOver = false;
};

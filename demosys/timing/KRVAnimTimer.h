#pragma once
// A free-standing animation time for scene objects: an object given one reads its animation time
// from it instead of the frame time. Owned by whoever sets it up; objects hold it without owning.
class KRVAnimTimer {
public:
    void updateTime(float t);
    float getTime() const;
    void setType(unsigned int t);

private:
    float time = 0.0f;
    unsigned int type = 0;
};

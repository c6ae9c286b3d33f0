// The image decoder path: encoded bytes from memory (as from the archive) into 8-bit RGB or RGBA
// rows.
#include "FuzzTarget.h"
#include "krvutils/Image.h"

KRV_FUZZ_TARGET(image) {
    Image image;
    if (!image.putData(data, static_cast<unsigned int>(size)))
        return;
    const int pixel = image.getPixelSize();
    fuzz::expect(image.getWidth() > 0 && image.getHeight() > 0 && (pixel == 3 || pixel == 4) &&
                     image.getBpp() == 8 * pixel,
                 "a decoded picture is 8-bit RGB or RGBA");
    // Every pixel is there.
    const unsigned char* pixels = image.getData();
    unsigned sum = 0;
    for (unsigned i = 0; i < image.getDataSize(); i += 4096)
        sum += pixels[i];
    sum += pixels[image.getDataSize() - 1];
    (void)sum;
}

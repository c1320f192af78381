/*
 * Turns the JPEG kept as raw resource data into a GDI bitmap at the banner control's pixel size
 * for a DPI. LoadBanner scales the control's twip rectangle, FindBanner finds the bytes, and
 * Decode runs them through WIC's decoder, an optional scaler and a format converter into a DIB
 * section. Any failure gives an empty bitmap, not an error.
 */
#include "banner.h"

#include "resources/resource_ids.h"
#include "dpi.h"
#include "layout.h"

#include <wincodec.h>

namespace {

struct Resource {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// A missing resource gives an empty Resource, whose null data LoadBanner treats as no banner.
Resource FindBanner(HINSTANCE instance) {
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDR_BANNER), RT_RCDATA);
    const HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    if (!loaded)
        return {};
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(instance, found)};
}

GdiObject<HBITMAP> Decode(const Resource& jpeg, int width, int height) {
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICBitmapScaler> scaler;
    ComPtr<IWICFormatConverter> converter;
    // The stream reads the resource bytes in place; they stay mapped while the module is loaded.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.PutVoid())) ||
        FAILED(factory->CreateStream(stream.Put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data), jpeg.size)) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.Put())) ||
        FAILED(decoder->GetFrame(0, frame.Put())))
        return {};

    // At 96 DPI the picture is shown as it is; only other DPIs pay for scaling.
    IWICBitmapSource* source = frame.Get();
    UINT naturalWidth = 0;
    UINT naturalHeight = 0;
    // If GetSize fails, both sizes stay 0 and differ from the target, so the frame goes through
    // the scaler.
    frame->GetSize(&naturalWidth, &naturalHeight);
    if (naturalWidth != static_cast<UINT>(width) || naturalHeight != static_cast<UINT>(height)) {
        if (FAILED(factory->CreateBitmapScaler(scaler.Put())) ||
            FAILED(scaler->Initialize(frame.Get(), width, height, WICBitmapInterpolationModeFant)))
            return {};
        source = scaler.Get();
    }
    // 32bppBGR matches the DIB below: 4 bytes a pixel, in BGR order, with the fourth byte unused.
    if (FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return {};

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows, as WIC delivers them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Rows are packed with no padding. At 96 DPI the banner is 332 by 67 pixels, so a row is 1328
    // bytes and the buffer 88976.
    const UINT stride = static_cast<UINT>(width) * 4;
    if (!bitmap.Get() ||
        FAILED(converter->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height),
                                     static_cast<BYTE*>(bits))))
        return {};
    return bitmap;
}

} // namespace

GdiObject<HBITMAP> LoadBanner(HINSTANCE instance, UINT dpi) {
    const TwipRect& place = FindControl(IDC_BANNER)->rect;
    // The banner's 4980 by 1005 twips become MulDiv(4980, 96, 1440) = 332 by 67 pixels at 96 DPI,
    // and 498 by 101 at 144 DPI, since 100.5 rounds up.
    const int width = ScaleTwips(place.width, dpi);
    const int height = ScaleTwips(place.height, dpi);
    const Resource jpeg = FindBanner(instance);
    if (!jpeg.data || width <= 0 || height <= 0)
        return {};
    return Decode(jpeg, width, height);
}

#pragma once

#include <QRect>

// The forms were laid out in twips; on screen 15 twips make a pixel.
namespace painel::twips {

inline constexpr int PorPixel = 15;

constexpr int px(int twips) { return twips / PorPixel; }

inline QRect lugar(int esquerda, int topo, int largura, int altura) {
    return {px(esquerda), px(topo), px(largura), px(altura)};
}

}  // namespace painel::twips

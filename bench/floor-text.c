// The floor of the text benchmark: it draws what bench/text-lines draws (the same 200 lines from bench/text-lines/
// strings.lua, the even ones taking the next prepared string every frame; DejaVu Sans Mono at 16 px rendered by
// FreeType as the engine's FreeType reader renders it, into a single-channel page, placed as the engine's layout
// places it, white, blended source over on black, 1600x1000) in the cheapest way GLES2 allows: the glyph quads of a
// frame written on the CPU into one buffer, given new storage and filled once a frame, and one draw of 32-bit indices.
// The engine's tricks are the defaults: a viewport twice the frame with positions halved, a high-precision
// fragment stage, no colour attribute (the text is white), a framebuffer object of its own (as the engine
// headless), and the glibc heap settings of the engine's host. Each can be undone to see what it is worth:
//   CELL=1     quads of the glyph's whole cell (its width by the font's line height) instead of its inked rows and
//              columns; CELL=1 is what the engine drew before its quads were cut to the ink.
//   TEX=luminance|rgba   the page as luminance (the shader reads red) or as white RGBA with the coverage in alpha,
//              instead of alpha alone.
//   NEAREST=1  nearest filtering instead of linear (the same pixels here: every glyph sits on whole pixels).
//   COLOR=1    a colour attribute (4 bytes a vertex) multiplied in, as the font shader with its colour.
//   MEDIUMP=1  a medium-precision fragment stage; NOGUARD=1 the plain viewport; WINDOW=1 the window's surface,
//              presented every frame; MALLOPT=0 glibc's heap defaults.
// Timing as the engine's: WARM frames (10) untimed, then FRAMES frames, then a read-back of one pixel.
// SHOT=FILE.ppm writes the last frame (the engine's --screenshot of the same frame, 0 pixels apart).
// Build: cc -O2 floor-text.c -o floor-text $(pkg-config --cflags --libs freetype2) -lSDL2 -lGLESv2 -lm
// Run:   SDL_VIDEODRIVER=offscreen ./floor-text [FRAMES [FONT]]
#include <SDL2/SDL.h>
#include <GLES2/gl2.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { WIDTH = 1600, HEIGHT = 1000, COLUMNS = 4, ROWS = 50, LINES = COLUMNS * ROWS, PREPARED = 64, LENGTH = 40 };
enum { PAGE = 1024, FIRST = 32, LAST = 126 };

static int env(const char* n, int d) { const char* v = getenv(n); return v && *v ? atoi(v) : d; }

typedef struct { int width, bearingX, bearingY, advance, srcX, srcY, inkX0, inkY0, inkX1, inkY1; } Glyph;
typedef struct { unsigned char* page; int originX, originY, x0, y0, x1, y1; Glyph* glyph; } Target;

// As the engine's reader: every span's coverage into the glyph's cell, clipped to it; the ink box is kept.
static void spans(int y, int count, const FT_Span* span, void* user) {
  Target* t = user; int row = t->originY - y;
  if (row < t->y0 || row >= t->y1) return;
  for (int i = 0; i < count; i++) {
    int a = t->originX + span[i].x, b = a + span[i].len;
    if (a < t->x0) a = t->x0;
    if (b > t->x1) b = t->x1;
    for (int x = a; x < b; x++) t->page[row * PAGE + x] = span[i].coverage;
    if (a < b && span[i].coverage) { Glyph* g = t->glyph;
      if (a - g->srcX < g->inkX0) g->inkX0 = a - g->srcX;
      if (b - g->srcX > g->inkX1) g->inkX1 = b - g->srcX;
      if (row - g->srcY < g->inkY0) g->inkY0 = row - g->srcY;
      if (row + 1 - g->srcY > g->inkY1) g->inkY1 = row + 1 - g->srcY; }
  }
}

// The strings of bench/text-lines/strings.lua, 200 lines then 64 prepared, from the same Park-Miller generator.
static void makeStrings(char out[LINES + PREPARED][LENGTH + 1]) {
  long long seed = 1;
  for (int s = 0; s < LINES + PREPARED; s++) {
    for (int i = 0; i < LENGTH; i++) {
      seed = seed * 16807 % 2147483647;
      if (seed % 8 == 0) out[s][i] = ' ';
      else { seed = seed * 16807 % 2147483647; int code = (int)(33 + seed % 93); out[s][i] = (char)(code >= 60 ? code + 1 : code); }
    }
    out[s][LENGTH] = 0;
  }
}

static GLuint compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind); glShaderSource(s, 1, &src, 0); glCompileShader(s);
  GLint ok = 0; glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) { char log[2048]; glGetShaderInfoLog(s, sizeof log, 0, log); fprintf(stderr, "shader: %s\n%s\n", log, src); exit(1); }
  return s;
}

typedef struct { float x, y, z, w, u, v; unsigned char c[4]; } Vertex;

int main(int argc, char** argv) {
  int frames = argc > 1 ? atoi(argv[1]) : 300;
  const char* fontPath = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  int cell = env("CELL", 0), nearest = env("NEAREST", 0), color = env("COLOR", 0), medium = env("MEDIUMP", 0);
  int guard = !env("NOGUARD", 0), window = env("WINDOW", 0), warm = env("WARM", 10);
  const char* tex = getenv("TEX") ? getenv("TEX") : "alpha";
  int luminance = !strcmp(tex, "luminance"), rgba = !strcmp(tex, "rgba");
  if (env("MALLOPT", 1)) { mallopt(M_TRIM_THRESHOLD, 256 << 20); mallopt(M_TOP_PAD, 16 << 20); }

  // The glyphs as the engine's FreeType reader makes them at 16 px (72 dpi: a point is a pixel).
  FT_Library library; FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath, 0, &face)) { fprintf(stderr, "floor-text: no font %s\n", fontPath); return 1; }
  FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
  int lineHeight = (int)((FT_MulFix(face->bbox.yMax, face->size->metrics.y_scale) >> 6) - (FT_MulFix(face->bbox.yMin, face->size->metrics.y_scale) >> 6));
  int ascent = (int)(face->size->metrics.ascender >> 6);
  static unsigned char page[PAGE * PAGE];
  static Glyph glyphs[LAST + 1];
  int penX = 0, penY = 0;
  for (int code = FIRST; code <= LAST; code++) {
    Glyph* g = &glyphs[code];
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_BITMAP)) continue;
    FT_GlyphSlot slot = face->glyph;
    g->width = (int)(slot->metrics.width >> 6); g->bearingX = (int)(slot->metrics.horiBearingX >> 6);
    g->bearingY = (int)(slot->metrics.horiBearingY >> 6); g->advance = (int)(slot->metrics.horiAdvance >> 6);
    if (penX + g->width + 2 > PAGE) { penX = 0; penY += lineHeight + 2; }
    g->srcX = penX; g->srcY = penY; penX += g->width + 2;
    g->inkX0 = g->inkY0 = 1 << 20; g->inkX1 = g->inkY1 = 0;
    Target t = { page, g->srcX - g->bearingX, g->srcY + g->bearingY, g->srcX, g->srcY, g->srcX + g->width + 2, g->srcY + lineHeight + 2, g };
    FT_Raster_Params params = { 0 }; params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT; params.gray_spans = spans; params.user = &t;
    FT_Outline_Render(library, &slot->outline, &params);
    // The quad stays inside the cell the engine draws: the glyph's width by the line height.
    if (g->inkX1 > g->width) g->inkX1 = g->width;
    if (g->inkY1 > lineHeight) g->inkY1 = lineHeight;
    if (cell || g->inkX0 >= g->inkX1) { g->inkX0 = 0; g->inkY0 = 0; g->inkX1 = g->width; g->inkY1 = lineHeight; }
  }
  int pageHeight = 8;
  while (pageHeight < penY + lineHeight + 2) pageHeight *= 2;

  char strings[LINES + PREPARED][LENGTH + 1];
  makeStrings(strings);

  SDL_Init(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES); SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_Window* w = SDL_CreateWindow("floor-text", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL);
  SDL_GLContext context = SDL_GL_CreateContext(w); (void)context; SDL_GL_SetSwapInterval(0);

  char vs[512], fs[512];
  snprintf(vs, sizeof vs, "attribute vec4 p; attribute vec2 k;%s varying vec2 t;%s void main(){ gl_Position = p; t = k;%s }",
    color ? " attribute vec4 c0; varying vec4 vc;" : "", "", color ? " vc = c0;" : "");
  snprintf(fs, sizeof fs, "precision %s float; precision %s sampler2D; varying vec2 t; uniform sampler2D tex;%s"
    " void main(){ gl_FragColor = %s; }", medium ? "mediump" : "highp", medium ? "mediump" : "highp", color ? " varying vec4 vc;" : "",
    rgba ? (color ? "texture2D(tex, t) * vc" : "texture2D(tex, t)")
         : luminance ? (color ? "vec4(vc.rgb, vc.a * texture2D(tex, t).r)" : "vec4(1.0, 1.0, 1.0, texture2D(tex, t).r)")
                     : (color ? "vec4(vc.rgb, vc.a * texture2D(tex, t).a)" : "vec4(1.0, 1.0, 1.0, texture2D(tex, t).a)"));
  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, vs)); glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
  glBindAttribLocation(program, 0, "p"); glBindAttribLocation(program, 1, "k"); glBindAttribLocation(program, 2, "c0");
  glLinkProgram(program); glUseProgram(program);

  GLuint texture; glGenTextures(1, &texture); glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (rgba) {
    unsigned char* texels = malloc((size_t)PAGE * pageHeight * 4);
    for (int i = 0; i < PAGE * pageHeight; i++) { texels[4 * i] = texels[4 * i + 1] = texels[4 * i + 2] = 255; texels[4 * i + 3] = page[i]; }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, PAGE, pageHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels); free(texels);
  } else {
    GLenum format = luminance ? GL_LUMINANCE : GL_ALPHA;
    glTexImage2D(GL_TEXTURE_2D, 0, format, PAGE, pageHeight, 0, format, GL_UNSIGNED_BYTE, page);
  }
  GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter); glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  // One buffer of vertices for every glyph a frame may hold, and the quads' indices 0 3 2, 0 2 1 as the engine's.
  size_t maxQuads = (size_t)LINES * LENGTH;
  Vertex* vertices = malloc(maxQuads * 4 * sizeof(Vertex));
  GLuint buffers[2]; glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, maxQuads * 4 * sizeof(Vertex), 0, GL_DYNAMIC_DRAW);
  unsigned* indices = malloc(maxQuads * 6 * sizeof(unsigned));
  for (size_t i = 0; i < maxQuads; i++) { unsigned o = (unsigned)(4 * i), q[6] = { o, o + 3, o + 2, o, o + 2, o + 1 }; memcpy(indices + 6 * i, q, sizeof q); }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, maxQuads * 6 * sizeof(unsigned), indices, GL_STATIC_DRAW); free(indices);
  glEnableVertexAttribArray(0); glEnableVertexAttribArray(1);
  glVertexAttribPointer(0, 4, GL_FLOAT, 0, sizeof(Vertex), (void*)0);
  glVertexAttribPointer(1, 2, GL_FLOAT, 0, sizeof(Vertex), (void*)16);
  if (color) { glEnableVertexAttribArray(2); glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, 1, sizeof(Vertex), (void*)24); }

  if (!window) {
    GLuint target, framebuffer; glGenTextures(1, &target); glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, WIDTH, HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0);
    glGenFramebuffers(1, &framebuffer); glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  if (guard) glViewport(-WIDTH / 2, -HEIGHT / 2, 2 * WIDTH, 2 * HEIGHT); else glViewport(0, 0, WIDTH, HEIGHT);
  float half = guard ? 0.5f : 1.0f;
  glClearColor(0, 0, 0, 1);

  const char* lines[LINES];
  for (int i = 0; i < LINES; i++) lines[i] = strings[i];
  Uint64 start = 0; size_t quads = 0;
  for (int f = 1; f <= warm + frames; f++) {
    if (f == warm + 1) start = SDL_GetPerformanceCounter();
    // As the engine's scene: the even lines (2, 4, ... counted from 1) take the next prepared string.
    for (int i = 2; i <= LINES; i += 2) lines[i - 1] = strings[LINES + (f + i / 2) % PREPARED];
    quads = 0;
    for (int i = 0; i < LINES; i++) {
      int boxX = (i / ROWS) * (WIDTH / COLUMNS), baseline = (i % ROWS) * (HEIGHT / ROWS) + ascent, pen = boxX;
      for (const char* c = lines[i]; *c; c++) {
        const Glyph* g = &glyphs[(unsigned char)*c];
        if (*c != ' ') {
          float x0 = (float)(pen + g->bearingX + g->inkX0), x1 = (float)(pen + g->bearingX + g->inkX1);
          float y0 = (float)(baseline - g->bearingY + g->inkY0), y1 = (float)(baseline - g->bearingY + g->inkY1);
          float u0 = (float)(g->srcX + g->inkX0) / PAGE, u1 = (float)(g->srcX + g->inkX1) / PAGE;
          float v0 = (float)(g->srcY + g->inkY0) / pageHeight, v1 = (float)(g->srcY + g->inkY1) / pageHeight;
          const float corner[4][4] = { { x0, y1, u0, v1 }, { x1, y1, u1, v1 }, { x1, y0, u1, v0 }, { x0, y0, u0, v0 } };
          for (int k = 0; k < 4; k++) {
            Vertex* v = &vertices[4 * quads + k];
            v->x = (corner[k][0] * 2.0f / WIDTH - 1.0f) * half; v->y = (1.0f - corner[k][1] * 2.0f / HEIGHT) * half;
            v->z = 0.0f; v->w = 1.0f; v->u = corner[k][2]; v->v = corner[k][3]; memset(v->c, 255, 4);
          }
          quads++;
        }
        pen += g->advance;
      }
    }
    // New storage each frame: rewriting the bytes the last frame's draw still reads would wait for its raster.
    glBufferData(GL_ARRAY_BUFFER, maxQuads * 4 * sizeof(Vertex), 0, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, quads * 4 * sizeof(Vertex), vertices);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, (GLsizei)(6 * quads), GL_UNSIGNED_INT, 0);
    if (f == warm + frames && getenv("SHOT")) {  // the last frame, before it is presented
      unsigned char* pixels = malloc((size_t)WIDTH * HEIGHT * 4); glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      FILE* out = fopen(getenv("SHOT"), "wb"); fprintf(out, "P6\n%d %d\n255\n", WIDTH, HEIGHT);
      for (int y = HEIGHT - 1; y >= 0; y--) for (int x = 0; x < WIDTH; x++) fwrite(pixels + 4 * ((size_t)y * WIDTH + x), 1, 3, out);
      fclose(out); free(pixels);
    }
    if (window) SDL_GL_SwapWindow(w); else glFlush();
  }
  unsigned char one[4]; glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, one);
  double seconds = (double)(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  printf("text floor lines=%d frames=%d ms/frame=%.3f quads=%zu cell=%d tex=%s nearest=%d color=%d mediump=%d guard=%d window=%d\n",
    LINES, frames, seconds * 1000 / frames, quads, cell, tex, nearest, color, medium, guard, window);
  return 0;
}

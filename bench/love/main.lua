-- LÖVE counterpart of sprites_bench: N animated sprites from one 256x256 atlas of
-- sixteen 64x64 frames on a 1280x720 window, frames run back to back (vsync off). Each
-- sprite is scaled to <size> pixels, moves, turns about its centre and is tinted.
--   love bench/love <atlas.png> <N> [frames=120] [warmup=20] [draw|batch] [size=3]
-- draw: one love.graphics.draw(image, quad, x, y) per sprite (LÖVE batches these itself);
-- batch: one SpriteBatch refilled with every sprite each frame, then drawn once.
-- Each frame runs one update with a fixed 20 ms step and one draw. Prints one line:
--   love N=<n> size=<px> frames=<f> mode=<m> wall_ms=<w> cpu_ms=<c> main_cpu_ms=<t> draw_calls=<d>

local W, H, CELL, STEP, FPS = 1280, 720, 64, 0.02, 30

-- CPU time of this (the main) thread, as sprites_bench reports it; nil without LuaJIT's ffi.
local threadClock
do
  local ok, ffi = pcall(require, "ffi")
  if ok then
    ffi.cdef("typedef struct { long tv_sec; long tv_nsec; } bench_timespec; int clock_gettime(int, bench_timespec*);")
    local ts = ffi.new("bench_timespec")
    threadClock = function()
      ffi.C.clock_gettime(3, ts)  -- CLOCK_THREAD_CPUTIME_ID
      return tonumber(ts.tv_sec) + tonumber(ts.tv_nsec) * 1e-9
    end
  end
end

local function readImage(path)
  local f = assert(io.open(path, "rb"), "cannot open " .. path)
  local bytes = f:read("*a")
  f:close()
  return love.graphics.newImage(love.image.newImageData(love.filesystem.newFileData(bytes, "atlas.png")))
end

function love.run()
  local a = arg or {}
  -- LÖVE passes the game folder first; our arguments follow it.
  local args = {}
  for i = 2, #a do args[#args + 1] = a[i] end
  local path, n = args[1], tonumber(args[2])
  local frames, warmup = tonumber(args[3] or "120"), tonumber(args[4] or "20")
  local mode = args[5] or "draw"
  local size = tonumber(args[6] or "3")
  local scale = size / CELL
  if not path or not n then
    print("usage: love bench/love <atlas.png> <N> [frames] [warmup] [draw|batch]")
    return function() return 2 end
  end

  love.window.setMode(W, H, {vsync = 0, resizable = false})
  love.window.setTitle("sprites_bench (LOVE)")
  local image = readImage(path)
  image:setFilter("nearest", "nearest")
  local iw, ih = image:getDimensions()
  local quads = {}
  for i = 0, 15 do
    quads[i] = love.graphics.newQuad((i % 4) * CELL, math.floor(i / 4) * CELL, CELL, CELL, iw, ih)
  end

  love.math.setRandomSeed(12345)
  -- The engine's sprite sits at (x, y) and turns about its frame's centre: drawn at the
  -- centre with the origin at the frame's middle, LOVE places it the same way.
  local xs, ys, vx, vy, angle, spin, frame, timer = {}, {}, {}, {}, {}, {}, {}, {}
  local red, green, blue = {}, {}, {}
  for i = 1, n do
    xs[i] = 100 + love.math.random() * (W - 200 - CELL) + CELL / 2
    ys[i] = 100 + love.math.random() * (H - 200 - CELL) + CELL / 2
    vx[i] = love.math.random() * 40 - 20
    vy[i] = love.math.random() * 40 - 20
    angle[i] = 0
    spin[i] = math.rad(love.math.random() * 180 - 90)
    frame[i] = love.math.random(0, 15)
    timer[i] = 0
    local tint = love.math.random(0x404040, 0xFFFFFF)
    red[i] = math.floor(tint / 65536) % 256 / 255
    green[i] = math.floor(tint / 256) % 256 / 255
    blue[i] = tint % 256 / 255
  end
  local batch = mode == "batch" and love.graphics.newSpriteBatch(image, n, "stream") or nil

  local perFrame = 1 / FPS
  local function update(dt)
    for i = 1, n do
      xs[i] = xs[i] + vx[i] * dt
      ys[i] = ys[i] + vy[i] * dt
      angle[i] = angle[i] + spin[i] * dt
      local t = timer[i] + dt
      while t >= perFrame do
        t = t - perFrame
        frame[i] = (frame[i] + 1) % 16
      end
      timer[i] = t
    end
  end

  local function draw()
    love.graphics.clear(0, 0, 0, 1)
    if batch then
      batch:clear()
      for i = 1, n do
        batch:setColor(red[i], green[i], blue[i], 1)
        batch:add(quads[frame[i]], xs[i], ys[i], angle[i], scale, scale, CELL / 2, CELL / 2)
      end
      love.graphics.setColor(1, 1, 1, 1)
      love.graphics.draw(batch)
    else
      for i = 1, n do
        love.graphics.setColor(red[i], green[i], blue[i], 1)
        love.graphics.draw(image, quads[frame[i]], xs[i], ys[i], angle[i], scale, scale, CELL / 2, CELL / 2)
      end
      love.graphics.setColor(1, 1, 1, 1)
    end
    local calls = love.graphics.getStats().drawcalls  -- present() resets the count
    love.graphics.present()
    return calls
  end

  local wall0, cpu0, main0 = 0, 0, 0
  for f = 1, warmup + frames do
    if f == warmup + 1 then
      wall0, cpu0, main0 = love.timer.getTime(), os.clock(), threadClock and threadClock() or 0
    end
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return function() return 1 end end
    end
    update(STEP)
    draw()
  end
  local wall, cpu = love.timer.getTime() - wall0, os.clock() - cpu0
  local mainCpu = threadClock and threadClock() - main0 or -frames / 1000
  -- one more frame for its draw-call count
  update(STEP)
  local calls = draw()
  print(string.format("love N=%d size=%d frames=%d mode=%s wall_ms=%.3f cpu_ms=%.3f main_cpu_ms=%.3f draw_calls=%d",
    n, size, frames, mode, wall * 1000 / frames, cpu * 1000 / frames, mainCpu * 1000 / frames, calls))
  io.stdout:flush()
  return function() return 0 end
end

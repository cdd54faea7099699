#!/usr/bin/env bash
# Makes the test movies in the given folder with GStreamer's own tools: two
# seconds of the colour-bar test pattern and a tone, as Theora and Vorbis in
# Ogg (movie.ogv), with the MPEG-4 and AAC encoders the libav plugins carry
# in MP4 (movie.mp4), and as H.264 and AAC in an MPEG transport stream
# (movie.ts); a Matroska movie whose JPEG pictures claim 12-bit samples, so
# that no frame of its picture decodes while its sound plays (nopicture.mkv);
# a Matroska movie whose H.264 picture claims 60000x60000 pixels, which its
# decoder refuses, over its sound (hugepicture.mkv), and that picture in a
# transport stream, where the decoder refuses it before any frame
# (hugepicture.ts); a Matroska movie whose picture is of a kind no decoder
# takes (nodecoder.mkv); and a text file named like a movie (text.mp4).
set -euo pipefail
folder=$1
mkdir -p "$folder"
cd "$folder"
[ -s movie.ogv ] && [ -s movie.mp4 ] && [ -s movie.ts ] && [ -s nopicture.mkv ] && [ -s hugepicture.mkv ] && [ -s hugepicture.ts ] && [ -s nodecoder.mkv ] && [ -s text.mp4 ] && exit 0

picture="videotestsrc num-buffers=60 pattern=smpte ! video/x-raw,width=160,height=120,framerate=30/1 ! videoconvert"
sound="audiotestsrc num-buffers=86 ! audio/x-raw,rate=44100 ! audioconvert"
gst-launch-1.0 -q -e oggmux name=mux ! filesink location=movie.ogv.part \
	$picture ! theoraenc ! queue ! mux. $sound ! vorbisenc ! queue ! mux.
# The libav muxer: GStreamer's own MP4 muxer writes a duration its demuxer
# then reads as none for these encoders' streams.
gst-launch-1.0 -q -e avmux_mp4 name=mux ! filesink location=movie.mp4.part \
	$picture ! avenc_mpeg4 ! queue ! mux. $sound ! avenc_aac ! queue ! mux.
gst-launch-1.0 -q -e mpegtsmux name=mux ! filesink location=movie.ts.part \
	$picture ! openh264enc ! h264parse ! queue ! mux. $sound ! avenc_aac ! aacparse ! queue ! mux.
gst-launch-1.0 -q -e matroskamux name=mux ! filesink location=nopicture.mkv.part \
	$picture ! jpegenc ! queue ! mux. $sound ! vorbisenc ! queue ! mux.
# Each frame's start-of-frame segment: marker, length (2), sample precision.
python3 - nopicture.mkv.part <<'PY'
import sys
path = sys.argv [ 1 ]
data = bytearray ( open ( path, "rb" ).read ())
at = data.find ( b"\xff\xc0" )
while at >= 0:
	if data [ at + 4 ] == 8:
		data [ at + 4 ] = 12
	at = data.find ( b"\xff\xc0", at + 2 )
open ( path, "wb" ).write ( data )
PY
gst-launch-1.0 -q -e matroskamux name=mux ! filesink location=hugepicture.mkv.part \
	videotestsrc num-buffers=60 pattern=smpte ! video/x-raw,width=160,height=128,framerate=30/1 ! videoconvert ! openh264enc ! h264parse ! queue ! mux. \
	$sound ! vorbisenc ! queue ! mux.
# Every copy of the sequence parameter set (the one in the track's codec data
# names it) says 3750x3750 macroblocks, in as many bytes as it had, so the
# file around it still holds; what follows the picture's size in it is cut
# to the flags that end it.
python3 - hugepicture.mkv.part <<'PY'
import sys
path = sys.argv [ 1 ]
data = bytearray ( open ( path, "rb" ).read ())
# The codec data: version 1, profile, compatibility, level, 0xff, 0xe1 (one
# set), the set's 16-bit length, the set (NAL type 7).
at = data.find ( b"\xff\xe1" )
while at >= 0 and not ( data [ at - 4 ] == 1 and data [ at + 4 ] == 0x67 ):
	at = data.find ( b"\xff\xe1", at + 1 )
assert at >= 0, "no H.264 codec data"
length = int.from_bytes ( data [ at + 2 : at + 4 ], "big" )
old = bytes ( data [ at + 4 : at + 4 + length ])

def read_ue ( bits, at ):
	zeros = 0
	while bits [ at + zeros ] == "0":
		zeros += 1
	return int ( bits [ at + zeros : at + 2 * zeros + 1 ], 2 ) - 1, at + 2 * zeros + 1

def ue ( value ):
	code = format ( value + 1, "b" )
	return "0" * ( len ( code ) - 1 ) + code

bits = "".join ( format ( b, "08b" ) for b in old [ 1: ])
assert old [ 1 ] == 66, "the baseline profile"
cut = 24
for _ in range ( 3 ):		# set id, frame number size, picture order type
	order, cut = read_ue ( bits, cut )
if order == 0:
	_, cut = read_ue ( bits, cut )
_, cut = read_ue ( bits, cut )	# reference frames
cut += 1						# gaps allowed
# Frames only, 8x8 inference, no cropping, no VUI, the stop bit.
out = bits [ :cut ] + ue ( 3749 ) * 2 + "1100" + "1"
out += "0" * ( 8 * ( length - 1 ) - len ( out ))
new = old [ :1 ] + bytes ( int ( out [ i : i + 8 ], 2 ) for i in range ( 0, len ( out ), 8 ))
assert len ( new ) == length and b"\x00\x00" not in new
data = data.replace ( old, new )
open ( path, "wb" ).write ( data )
PY
# The stream's own copy of the parameter sets goes before each key frame.
gst-launch-1.0 -q -e mpegtsmux name=mux ! filesink location=hugepicture.ts.part \
	filesrc location=hugepicture.mkv.part ! matroskademux name=demux demux.video_0 ! h264parse ! video/x-h264,stream-format=byte-stream ! queue ! mux. \
	$sound ! avenc_aac ! aacparse ! queue ! mux.
# The picture's four-character code, which names its codec, made one no
# decoder knows.
python3 - nopicture.mkv.part nodecoder.mkv.part <<'PY'
import sys
data = open ( sys.argv [ 1 ], "rb" ).read ()
assert data.count ( b"MJPG" ) == 1, "one MJPG code"
open ( sys.argv [ 2 ], "wb" ).write ( data.replace ( b"MJPG", b"QQQQ" ))
PY
mv movie.ogv.part movie.ogv
mv movie.mp4.part movie.mp4
mv movie.ts.part movie.ts
mv nopicture.mkv.part nopicture.mkv
mv hugepicture.mkv.part hugepicture.mkv
mv hugepicture.ts.part hugepicture.ts
mv nodecoder.mkv.part nodecoder.mkv
echo "this is no movie" > text.mp4
